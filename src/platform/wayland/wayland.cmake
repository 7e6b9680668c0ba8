# Included into the platform library's own file, since the generated sources
# must be made in the directory of the target that compiles them.
#
# The Wayland clipboard and keystrokes, on a connection of our own. The client
# code for the compositor's protocols is generated from their descriptions in
# protocols/. Without the Wayland development files the program is built
# without them and uses Qt's clipboard on Wayland.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
pkg_check_modules(XKBCOMMON IMPORTED_TARGET xkbcommon)
find_program(WAYLAND_SCANNER wayland-scanner)

if(NOT WAYLAND_CLIENT_FOUND OR NOT XKBCOMMON_FOUND OR NOT WAYLAND_SCANNER)
  message(STATUS "Vellumo: building without the Wayland clipboard (wayland-client, xkbcommon or wayland-scanner missing)")
  return()
endif()

# The generated code is C.
enable_language(C)
set(wayland_dir ${CMAKE_CURRENT_LIST_DIR})
set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-generated)
file(MAKE_DIRECTORY ${generated})
foreach(protocol ext-data-control-v1 wlr-data-control-unstable-v1 virtual-keyboard-unstable-v1)
  set(xml ${wayland_dir}/protocols/${protocol}.xml)
  add_custom_command(
    OUTPUT ${generated}/${protocol}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${generated}/${protocol}-client-protocol.h
    DEPENDS ${xml} VERBATIM)
  add_custom_command(
    OUTPUT ${generated}/${protocol}-protocol.c
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${generated}/${protocol}-protocol.c
    DEPENDS ${xml} VERBATIM)
  target_sources(vellumo_platform PRIVATE
    ${generated}/${protocol}-client-protocol.h ${generated}/${protocol}-protocol.c)
endforeach()

target_sources(vellumo_platform PRIVATE
  wayland/DataControlDevice.cpp wayland/DataControlDevice.h
  wayland/VirtualKeyboardPort.cpp wayland/VirtualKeyboardPort.h
  wayland/WaylandClipboardPort.cpp wayland/WaylandClipboardPort.h
  wayland/WaylandConnection.cpp wayland/WaylandConnection.h
)
target_include_directories(vellumo_platform PRIVATE ${wayland_dir} ${generated})
target_compile_definitions(vellumo_platform PRIVATE VELLUMO_WAYLAND)
target_link_libraries(vellumo_platform PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::XKBCOMMON)
