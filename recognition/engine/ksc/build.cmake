# The Korean build's source list (libeNomenLibKSC1): read by recognition/engine/CMakeLists.txt
# before the stages are defined. The keys are those of chn/build.cmake; besides its own
# sources (recognition/: the frame and the classifier; layout/: the Korean layout) the build
# compiles the Chinese build's sources of the operations it runs as the Chinese build has them
# (the recogniser core, the CJK classifier, the name dictionaries), with this build's profile.
#   PRIVATE_INCLUDE   folders of the build's private headers (the Chinese build's own)
set(ENGINE_BUILD_KSC_LIBRARY eNomenLibKSC1)
set(ENGINE_BUILD_KSC_SUFFIX _KSC)
set(ENGINE_BUILD_KSC_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/profile)
set(ENGINE_BUILD_KSC_PRIVATE_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../chn
    ${CMAKE_CURRENT_LIST_DIR}/../chn/include
    ${CMAKE_CURRENT_LIST_DIR}/recognition
    ${CMAKE_CURRENT_LIST_DIR}/layout)
# The layout context holds its separator arrays inside the record in this build: the layout
# stage, where most sources read the record, is compiled again whole with that layout
# (TWIN_STAGES); in the other stages only the sources that read it are (RECORD_SOURCES; the
# others see the record by name only and do not compile if they read it). The base's context
# set-up and layout form give way to the build's (layout/layout_context_ksc.cpp).
set(ENGINE_BUILD_KSC_DEFINES ENOMEN_LAYOUT_INLINE_SEPARATORS)
set(ENGINE_BUILD_KSC_TWIN_STAGES eNomenLib12_layout)
set(ENGINE_BUILD_KSC_RECORD_SOURCES
    base/box_filters.cpp
    base/dot_clusters.cpp
    base/layout_context.cpp
    imageprep/tile_components.cpp
    ruledlines/ruled_line_settlement.cpp)
set(ENGINE_BUILD_KSC_LEAVE_OUT
    base/layout_context.cpp
    base/layout_build_form_base.cpp
    imageprep/form_direction_reading_base.cpp
    imageprep/bin_scale_xy.cpp
    # The post-correction and the word matching's code set are the build's own
    # (recognition/post_correct_ksc.cpp, recognition/word_match_ksc.cpp).
    correction/post_correct.cpp
    correction/word_code_set_base.cpp
    # Ruled lines: the build's own stage table (layout/ruled_lines_ksc.cpp).
    ruledlines/ruled_line_pipeline.cpp
    # Re-cuts: the build's piece reading (layout/line_groups_ksc.cpp).
    segmentation/recut_reading_base.cpp
    # The line cutting and line recognition (recognition/segmentation_ksc.cpp,
    # recognition/line_recognition_ksc.cpp, the Chinese build's recognition cache): the forms
    # of the cutting's stages, the best-path step, the box readers and the cache.
    segmentation/seg_form_base.cpp
    segmentation/recut_form_base.cpp
    segmentation/line_cut_form_base.cpp
    segmentation/cut_node.cpp
    segmentation/recg_cache.cpp
    segmentation/line_code_set_base.cpp
    classifiers/box_reading.cpp
    # Mail and web address steps: the build's form (recognition/mail_web_ksc.cpp).
    correction/mail_urls_base.cpp
    # The lattice path: the build's form (recognition/lattice_ksc.cpp).
    segmentation/lattice_form_base.cpp)
set(ENGINE_BUILD_KSC_SOURCES
    recognition/ksc_lifecycle.cpp
    recognition/ksc_noise.cpp
    recognition/ksc_classifier.cpp
    recognition/classifier_box_reader_ksc.cpp
    recognition/chn_bindings_ksc.cpp
    recognition/recognize_one_char_ksc.cpp
    recognition/provisional_ksc.cpp
    recognition/segmentation_ksc.cpp
    recognition/line_recognition_ksc.cpp
    recognition/syllable_pieces_ksc.cpp
    recognition/candidate_slots_ksc.cpp
    ../chn/recognition_cache.cpp
    layout/layout_context_ksc.cpp
    layout/box_grid_ksc.cpp
    layout/table_rules_ksc.cpp
    layout/image_prep_ksc.cpp
    layout/box_cleanup_ksc.cpp
    layout/text_lines_ksc.cpp
    layout/alnum_region_ksc.cpp
    layout/form_direction_ksc.cpp
    layout/vertical_ksc.cpp
    # Word matching and post-correction (KS codes), with the Chinese dash merges they run.
    recognition/word_match_ksc.cpp
    recognition/post_correct_ksc.cpp
    recognition/lookalikes_ksc.cpp
    # Telephone, facsimile, telex and mobile keywords and numbers.
    recognition/number_items_ksc.cpp
    # Company, title, department and postal-code lines.
    recognition/company_items_ksc.cpp
    recognition/postal_codes_ksc.cpp
    ../chn/dash_marks_chn.cpp
    # Ruled lines, region tests and component boxes.
    layout/ruled_lines_ksc.cpp
    # Re-cuts and region merging.
    layout/line_groups_ksc.cpp
    # Small groups split off line heads and tails.
    layout/line_group_splits_ksc.cpp
    layout/blocks_fields_ksc.cpp
    # Names and addresses (the city and surname trees of the Chinese loader).
    recognition/names_ksc.cpp
    recognition/address_ksc.cpp
    # Mail and web labels and the correction sequence.
    recognition/mail_web_ksc.cpp
    recognition/correction_passes_ksc.cpp
    # The user-field layout with the Korean chains, the region layout and its drivers.
    layout/pipeline_ksc.cpp
    # The lattice path with the KS X 1001 classes and its node weights.
    recognition/lattice_ksc.cpp
    ../chn/cjk_build_start.cpp
    ../chn/classifier_modes.cpp
    ../chn/cjk_classifier_set.cpp
    ../chn/cjk_classify.cpp
    ../chn/dictionary_path.cpp
    ../chn/name_dictionaries.cpp
    ../chn/recognize_one_char.cpp
    ../chn/recognizer_core.cpp)
# The layout-field recognition stage and the field services (subset selection, node append).
list(APPEND ENGINE_BUILD_KSC_SOURCES layout/field_recog_driver_ksc.cpp)
list(TRANSFORM ENGINE_BUILD_KSC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
# The classifier's matching loops, compiled with -O2 in every configuration (build_library.cmake).
set(ENGINE_BUILD_KSC_OPTIMISED ${CMAKE_CURRENT_LIST_DIR}/../chn/cjk_classify.cpp)
# The Chinese build's field and line drivers (recognition/line_drivers_ksc.cpp): the engine's
# field loop reaches the Chinese per-field step (../chn/field_lines_chn.cpp), vertical lines the
# Chinese vertical sequence (../chn/vertical_line_chn.cpp), both with the Korean stages; the
# base's per-field step and vertical sequence are left out.
list(APPEND ENGINE_BUILD_KSC_LEAVE_OUT
    segmentation/field_recog_base.cpp
    segmentation/vline_sequence.cpp)
list(APPEND ENGINE_BUILD_KSC_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/recognition/line_drivers_ksc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recognition/line_steps_ksc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../chn/field_lines_chn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../chn/vertical_line_chn.cpp)
# A Hangul syllable's stacked letters gathered into one box (the layout form's stackedPiecesH).
list(APPEND ENGINE_BUILD_KSC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout/syllable_letters_ksc.cpp)
# The quarter-turn orientation decision.
list(APPEND ENGINE_BUILD_KSC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout/orientation_ksc.cpp)
# The re-recognition passes' form with the KS blank (layout/rerecog_form_ksc.cpp) in place of
# the base's.
list(APPEND ENGINE_BUILD_KSC_LEAVE_OUT layout/rerecog_form_base.cpp)
list(APPEND ENGINE_BUILD_KSC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout/rerecog_form_ksc.cpp)
