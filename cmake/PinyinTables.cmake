# fm_generate_pinyin_tables(OUT_VAR)
#
# Generates the GBK syllable-index table and the GB2312 second-level first-letter table
# from the Unihan readings shipped by Debian's unicode-data package. The generated source
# goes into the build tree and is rebuilt when the generator or the readings change.
set(FOODMGR_UNIHAN_READINGS "/usr/share/unicode/Unihan_Readings.txt.bz2"
    CACHE FILEPATH "Unihan readings file (bzip2) used to generate the pinyin tables")

find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

function(fm_generate_pinyin_tables out_var)
    if(NOT EXISTS ${FOODMGR_UNIHAN_READINGS})
        message(FATAL_ERROR "Unihan readings not found at ${FOODMGR_UNIHAN_READINGS}; "
                            "install the unicode-data package (scripts/install-deps)")
    endif()
    set(generator ${PROJECT_SOURCE_DIR}/tools/gen_pinyin_tables.py)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/pinyintables.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND Python3::Interpreter ${generator} --readings ${FOODMGR_UNIHAN_READINGS}
                --output ${output}
        DEPENDS ${generator} ${FOODMGR_UNIHAN_READINGS}
        COMMENT "Generating pinyin tables from Unihan readings"
        VERBATIM)
    set(${out_var} ${output} PARENT_SCOPE)
endfunction()
