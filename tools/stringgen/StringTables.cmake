# Compiles the localized string tables into the game. stringgen (a host tool built here) checks
# each table's TSV file under data/strings and writes all tables into one generated source file
# of UTF-16 literals, which becomes part of caperwick_game, and the header Core/StringIds.h of the
# rows the tables name (build/generated is on the game's include path). A faulty table file fails
# the build with the file, line and fault.
add_executable(stringgen ${PROJECT_SOURCE_DIR}/tools/stringgen/StringGen.cpp)

# name, row count, file: the name gives the row array k<name> declared in Core/StringTable.h.
set(CAPERWICK_STRING_TABLES
  StringTableA 1375 ${PROJECT_SOURCE_DIR}/data/strings/TableA.tsv
  StringTableB 97 ${PROJECT_SOURCE_DIR}/data/strings/TableB.tsv
  SubtitleTable 731 ${PROJECT_SOURCE_DIR}/data/strings/Subtitles.tsv)

set(CAPERWICK_STRING_TABLE_FILES)
list(LENGTH CAPERWICK_STRING_TABLES _count)
math(EXPR _last "${_count} - 1")
foreach(_i RANGE 2 ${_last} 3)
  list(GET CAPERWICK_STRING_TABLES ${_i} _file)
  list(APPEND CAPERWICK_STRING_TABLE_FILES ${_file})
endforeach()

set(CAPERWICK_STRING_TABLE_SOURCE ${CMAKE_BINARY_DIR}/generated/StringTableData.cpp)
set(CAPERWICK_STRING_IDS_HEADER ${CMAKE_BINARY_DIR}/generated/Core/StringIds.h)
add_custom_command(
  OUTPUT ${CAPERWICK_STRING_TABLE_SOURCE} ${CAPERWICK_STRING_IDS_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/Core
  COMMAND stringgen ${CAPERWICK_STRING_TABLE_SOURCE} ${CAPERWICK_STRING_IDS_HEADER} ${CAPERWICK_STRING_TABLES}
  DEPENDS stringgen ${CAPERWICK_STRING_TABLE_FILES}
  COMMENT "Compiling the string tables"
  VERBATIM)
target_sources(caperwick_game PRIVATE ${CAPERWICK_STRING_TABLE_SOURCE} ${CAPERWICK_STRING_IDS_HEADER})
target_include_directories(caperwick_game PUBLIC ${CMAKE_BINARY_DIR}/generated)
