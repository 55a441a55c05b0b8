# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a program's man page from its own --help and --version (help2man), the text kept in
# INCLUDE, and for a program with commands each command's --help; writes it gzipped as Debian
# wants it (gzip -9n: no name, no time stamp).
# cmake -DHELP2MAN=... -DPROGRAM=... -DSUMMARY=... -DINCLUDE=....h2m [-DCOMMANDS=a,b]
#       -DEPOCH=... -DOUTPUT=....1.gz -P make_man_page.cmake
cmake_minimum_required(VERSION 3.25)

get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(work "${OUTPUT}" DIRECTORY)
set(page "${work}/${name}.1")
file(MAKE_DIRECTORY "${work}")
set(includes --include "${INCLUDE}")

if(COMMANDS)
  string(REPLACE "," ";" COMMANDS "${COMMANDS}")
  # Each command's own help, as it prints it, under COMMANDS.
  set(text "[COMMANDS]\n")
  foreach(command ${COMMANDS})
    execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE help
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${name} ${command} --help failed: ${result}")
    endif()
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND text ".SS \"${name} ${command}\"\n.nf\n${help}.fi\n")
  endforeach()
  file(WRITE "${work}/${name}.commands.h2m" "${text}")
  list(APPEND includes --include "${work}/${name}.commands.h2m")
endif()

set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")  # the page's date is the release's, not the build's
execute_process(COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${SUMMARY}" ${includes}
                        "--output=${page}" "${PROGRAM}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${name}: ${result}")
endif()
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}: ${result}")
endif()
