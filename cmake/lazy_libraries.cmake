# Libraries loaded when the program first calls into them, not by the program loader at start.
#
# The window, sound and font libraries pull in some sixty more (X11, Wayland, PulseAudio and its
# codecs, TIFF, WebP, HarfBuzz, GLib ...): mapping and relocating them was half of a headless
# start that uses none of them. For each such library the build writes one small jump per function
# it exports, under the function's own name, so the code calls SDL, OpenAL and fontconfig as usual.
# A jump goes through a table whose entries first point to a resolver: the first call of a function
# loads its library (dlopen) and puts the real address in the table, so later calls cost one
# indirect jump. The jumps are x86-64 assembly; elsewhere the libraries are linked as usual.
#
#   crashdoll_lazy_libraries(<target> <library file>...)
# makes <target>, a static library to link instead of those libraries.

function(crashdoll_lazy_libraries target)
    set(names_out "")
    set(libs_out "")
    set(asm "")
    set(seen "")
    set(index 0)
    foreach(library ${ARGN})
        file(REAL_PATH "${library}" real)
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
        string(REGEX MATCH "SONAME +([^ \n]+)" found "${dynamic}")
        if(failed OR NOT found)
            message(FATAL_ERROR "no soname found in ${real}")
        endif()
        set(soname "${CMAKE_MATCH_1}")
        execute_process(COMMAND ${CMAKE_NM} -D --defined-only "${real}" OUTPUT_VARIABLE symbols
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "the symbols of ${real} could not be read")
        endif()
        # Functions only ("T"): no code of ours reads these libraries' variables.
        string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_]*" lines "${symbols}")
        set(count 0)
        set(names "")
        set(jumps "")
        foreach(line ${lines})
            string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${line}")
            if(name IN_LIST seen OR name MATCHES "^_")
                continue()
            endif()
            list(APPEND seen ${name})
            math(EXPR offset "${count} * 8")
            string(APPEND names "    \"${name}\",\n")
            string(APPEND jumps "    .globl ${name}\n    .type ${name},@function\n${name}:\n"
                                "    movl $${count}, %r11d\n    jmp *crashdoll_lazy_table_${index}+${offset}(%rip)\n")
            math(EXPR count "${count} + 1")
        endforeach()
        string(APPEND asm "    .data\n    .balign 8\n    .globl crashdoll_lazy_table_${index}\n"
                          "crashdoll_lazy_table_${index}:\n    .rept ${count}\n"
                          "    .quad crashdoll_lazy_first_${index}\n    .endr\n    .text\n"
                          "crashdoll_lazy_first_${index}:\n    movl $${index}, %r10d\n"
                          "    jmp crashdoll_lazy_first_call\n${jumps}")
        string(APPEND names_out "const char* const names${index}[] = {\n${names}};\n")
        string(APPEND libs_out "    {\"${soname}\", names${index}, crashdoll_lazy_table_${index}, ${count}},\n")
        string(APPEND tables_out "extern void* crashdoll_lazy_table_${index}[];\n")
        math(EXPR index "${index} + 1")
    endforeach()
    set(out "${CMAKE_BINARY_DIR}/${target}_stubs.cpp")
    file(WRITE "${out}.new"
        "// Written by cmake/lazy_libraries.cmake from the libraries' export tables; not to be edited.\n"
        "#include \"engine/platform/lazy_library.h\"\n\n"
        "extern \"C\" {\n${tables_out}}\n\n"
        "namespace {\n${names_out}} // namespace\n\n"
        "const engine::LazyLibrary engine::kLazyLibraries[] = {\n${libs_out}};\n"
        "const unsigned engine::kLazyLibraryCount = ${index};\n\n"
        "asm(R\"(\n${asm}    .text\n)\");\n")
    configure_file("${out}.new" "${out}" COPYONLY)
    add_library(${target} STATIC "${out}" ${CMAKE_SOURCE_DIR}/src/engine/platform/lazy_library.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
endfunction()
