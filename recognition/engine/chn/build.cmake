# The Chinese build's source list (libeNomenLibCHN1): read by recognition/engine/CMakeLists.txt
# before the stages are defined.
#
#   LIBRARY     the deliverable; its stage twins are named <LIBRARY>_<stage>
#   INCLUDE     the folder searched first by every source compiled for this build: its
#               profile (enomen_build_profile.h); the chief header is in include/ (public)
#   LEAVE_OUT   base sources (relative to recognition/engine) whose operations the build
#               replaces with its own form; bindings.list tells which name replaces which
#   SOURCES     the build's own sources (chn/), compiled with its profile
set(ENGINE_BUILD_CHN_LIBRARY eNomenLibCHN1)
set(ENGINE_BUILD_CHN_SUFFIX _CHN)
set(ENGINE_BUILD_CHN_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/profile)
set(ENGINE_BUILD_CHN_LEAVE_OUT
    base/layout_build_form_base.cpp
    classifiers/box_reading.cpp
    correction/post_correct.cpp
    correction/word_code_set_base.cpp
    layout/rerecog_form_base.cpp
    correction/mail_urls_base.cpp
    imageprep/imageprep_build_form_base.cpp
    layout/layout_decision_form_base.cpp
    ruledlines/ruled_line_build_form_base.cpp
    segmentation/cut_node.cpp
    segmentation/lattice_form_base.cpp
    segmentation/line_code_set_base.cpp
    segmentation/line_cut.cpp
    segmentation/vline_sequence.cpp
    segmentation/pair_context_step.cpp
    segmentation/field_recog_base.cpp
    segmentation/layout_field_recog_base.cpp
    segmentation/recg_cache.cpp
    segmentation/recut_form_base.cpp
    segmentation/seg_form_base.cpp)
set(ENGINE_BUILD_CHN_SOURCES
    base_bindings.cpp
    best_path_chn.cpp
    chn_item_tables.cpp
    card_road_chn.cpp
    chn_lifecycle.cpp
    cjk_build_start.cpp
    cjk_classifier_set.cpp
    cjk_classify.cpp
    classifier_box_reader.cpp
    classifier_line_fixes.cpp
    classifier_modes.cpp
    code_tables.cpp
    dash_marks_chn.cpp
    dictionary_path.cpp
    digit_box_split_chn.cpp
    field_driver_chn.cpp
    field_lines_chn.cpp
    field_finishing_chn.cpp
    gb_line_codes.cpp
    item_passes_chn.cpp
    image_prep_chn.cpp
    layout_chn.cpp
    layout_decisions_chn.cpp
    line_recognition_chn.cpp
    line_segmentation_chn.cpp
    touching_runs_chn.cpp
    vertical_line_chn.cpp
    mail_urls_chn.cpp
    name_dictionaries.cpp
    name_rules_chn.cpp
    pair_context_chn.cpp
    phone_labels_chn.cpp
    post_correct_chn.cpp
    address_chn.cpp
    org_words_chn.cpp
    postcodes_chn.cpp
    word_tables_chn.cpp
    recognition_cache.cpp
    recognize_one_char.cpp
    recognizer_core.cpp
    rerecog_chn.cpp
    seg_forms_chn.cpp
    sjis_to_gb.cpp
    word_match_chn.cpp)
# The classifier's matching loops, compiled with -O2 in every configuration (build_library.cmake).
set(ENGINE_BUILD_CHN_OPTIMISED cjk_classify.cpp)
