# A unity build (CMAKE_UNITY_BUILD, as tools/test and tools/package configure) compiles a
# target's files a batch at a time, so that each batch parses the Qt and GoogleTest headers
# once. Files that define a file-local tr() each translate under a context of their own;
# two of them in one batch would clash, so each is compiled alone. Found by reading the
# files, so that a new file with such a helper needs no entry anywhere.
function(tervane_unity_alone target)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
        if(source MATCHES "\\.cpp$" AND EXISTS ${source})
            file(STRINGS ${source} helpers REGEX "^QString tr\\(")
            if(helpers)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()
