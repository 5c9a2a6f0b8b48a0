# grittbox_add_plugin_module(<target> EFFECT <effect library> [OUTPUT_NAME <name>]
#                            [SUFFIX <suffix>] SOURCES <entry sources...>)
# A library hosts load: the effect composed on one binding, the binding's
# exported entries and the editor's images. Only the entries are visible.
function(grittbox_add_plugin_module target)
  cmake_parse_arguments(ARG "" "EFFECT;OUTPUT_NAME;SUFFIX" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  if(NOT WIN32)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    if(NOT GRITTBOX_SANITIZE)  # sanitizer runtimes live in the host program
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "")
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(ARG_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${ARG_SUFFIX})
  endif()
  grittbox_add_png_resources(${target} ${GRITTBOX_IMAGE_RESOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_EFFECT} grittbox_png)
endfunction()
