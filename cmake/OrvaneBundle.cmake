# orvane_bundle_scripts(<target> SOURCE_DIR <dir> OUTPUT_DIR <dir>)
# Makes the target <target> (built by default) that turns every .lua script below SOURCE_DIR
# into its encrypted bundle file at the same place below OUTPUT_DIR, with the bundle tool. A
# script that does not compile fails the build, naming its file and line. The key is the bundle
# key setting the game reads too: ORVANE_BUNDLE_KEY in the build's environment, else the default.
# The build does not see that setting change: after changing it, rebuild the target from clean.
function(orvane_bundle_scripts target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;OUTPUT_DIR" "" ${ARGN})
  if(NOT ARG_SOURCE_DIR OR NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "orvane_bundle_scripts(${target}) needs SOURCE_DIR and OUTPUT_DIR")
  endif()
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS RELATIVE ${ARG_SOURCE_DIR} ${ARG_SOURCE_DIR}/*.lua)
  set(outputs)
  foreach(script ${scripts})
    set(output ${ARG_OUTPUT_DIR}/${script})
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND orvane_bundle_program ${ARG_SOURCE_DIR}/${script} ${output}
      DEPENDS ${ARG_SOURCE_DIR}/${script} orvane_bundle_program
      COMMENT "Bundling ${script}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
