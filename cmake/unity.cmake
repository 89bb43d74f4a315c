# A unity build (CMAKE_UNITY_BUILD, as tools/test and tools/package configure) compiles a
# target's files a batch at a time, so that each batch parses the Qt and GoogleTest headers
# once. Files whose file-local names clash with another's are marked
# SKIP_UNITY_BUILD_INCLUSION in their folder's CMakeLists.txt.

# tervane_unity_groups(target): many of target's files define a file-local tr() that
# translates under a context of their own, and two of them cannot share a batch. Each such
# file leads a batch of its own and the other files fill the batches in their order, so that
# batches stay near CMAKE_UNITY_BUILD_BATCH_SIZE files. The files are read for the helper,
# so that a new file with one needs no entry anywhere.
function(tervane_unity_groups target)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(leaders)
    set(others)
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
        if(NOT source MATCHES "\\.cpp$" OR NOT EXISTS ${source})
            continue()
        endif()
        file(STRINGS ${source} helpers REGEX "^QString tr\\(")
        if(helpers)
            list(APPEND leaders ${source})
        else()
            list(APPEND others ${source})
        endif()
    endforeach()
    set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
    if(NOT size)
        set(size 8)
    endif()
    list(LENGTH leaders leading)
    list(LENGTH others following)
    math(EXPR batches "(${leading} + ${following} + ${size} - 1) / ${size}")
    if(batches LESS leading)
        set(batches ${leading})
    endif()
    set(index 0)
    foreach(source ${leaders})
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP batch${index})
        math(EXPR index "${index} + 1")
    endforeach()
    set(index 0)
    foreach(source ${others})
        math(EXPR batch "${index} * ${batches} / ${following}")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP batch${batch})
        math(EXPR index "${index} + 1")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
