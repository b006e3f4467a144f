# Fails when a source or header under platform/ includes a header of the framework ("vq/..."):
# the platform layers stand below the framework and know nothing of it.
file(GLOB_RECURSE sources ${ROOT}/*.h ${ROOT}/*.cpp)
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"vq/")
    if(lines)
        list(APPEND found "${source}: ${lines}")
    endif()
endforeach()
if(found)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "framework headers included under platform/:\n${text}")
endif()
