# Installs QUENTORA as a desktop application (executable, desktop entry, themed
# icons, AppStream metainfo, manual page, package documents), describes the
# Debian package that `cpack -G DEB` builds from the same rules, and registers
# the packaging tests.
#
# Included from the top-level CMakeLists.txt, so the source and binary
# directories here are the project's own.

include(GNUInstallDirs)

set(QUENTORA_APP_ID "dev.bubbleworks.quentora")
set(QUENTORA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(QUENTORA_DESKTOP_ENTRY "${QUENTORA_PACKAGING_DIR}/${QUENTORA_APP_ID}.desktop")
set(QUENTORA_METAINFO "${QUENTORA_PACKAGING_DIR}/${QUENTORA_APP_ID}.metainfo.xml")

# The metainfo is the one place that states the release and the one-line
# summary; the package takes both from it so they can never disagree.
file(READ "${QUENTORA_METAINFO}" _quentora_metainfo)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUENTORA_METAINFO}")
if(NOT _quentora_metainfo MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "${QUENTORA_METAINFO} lists no release")
endif()
set(QUENTORA_PACKAGE_VERSION "${CMAKE_MATCH_1}")
if(NOT _quentora_metainfo MATCHES "<summary>([^<]+)</summary>")
  message(FATAL_ERROR "${QUENTORA_METAINFO} has no summary")
endif()
set(QUENTORA_SUMMARY "${CMAKE_MATCH_1}")
if(PROJECT_VERSION AND NOT PROJECT_VERSION VERSION_EQUAL QUENTORA_PACKAGE_VERSION)
  message(FATAL_ERROR
    "project version ${PROJECT_VERSION} differs from the metainfo release ${QUENTORA_PACKAGE_VERSION}")
endif()

# Directories the package creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- install rules -----------------------------------------------------------

if(TARGET quentora)
  install(TARGETS quentora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # A stripped install (the package's, or `cmake --install --strip`) also
  # drops the compiler's identification, as Debian's own packages do.
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quentora\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endif()

install(FILES "${QUENTORA_DESKTOP_ENTRY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QUENTORA_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Package icon file -> its size in the hicolor theme.
set(_quentora_icons
    "32x32.png=32x32"
    "128x128.png=128x128"
    "128x128@2x.png=256x256"
    "icon.png=512x512")
foreach(_icon IN LISTS _quentora_icons)
  string(REPLACE "=" ";" _icon "${_icon}")
  list(GET _icon 0 _file)
  list(GET _icon 1 _size)
  install(FILES "${PROJECT_SOURCE_DIR}/icons/${_file}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps"
          RENAME "${QUENTORA_APP_ID}.png")
endforeach()

# Debian wants the changelog and the manual page compressed at the highest
# level and without a time stamp, so the package is reproducible.
find_program(QUENTORA_GZIP gzip REQUIRED)
set(_quentora_doc_build "${CMAKE_CURRENT_BINARY_DIR}/packaging")
set(_quentora_compressed)
foreach(_doc IN ITEMS changelog quentora.6)
  set(_out "${_quentora_doc_build}/${_doc}.gz")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_quentora_doc_build}"
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" "${QUENTORA_GZIP}"
            "${QUENTORA_PACKAGING_DIR}/${_doc}" "${_out}"
    DEPENDS "${QUENTORA_PACKAGING_DIR}/${_doc}"
    COMMENT "Compressing ${_doc}"
    VERBATIM)
  list(APPEND _quentora_compressed "${_out}")
endforeach()
add_custom_target(quentora-package-docs ALL DEPENDS ${_quentora_compressed})

install(FILES "${_quentora_doc_build}/quentora.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${QUENTORA_PACKAGING_DIR}/copyright" "${_quentora_doc_build}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quentora")
install(FILES "${QUENTORA_PACKAGING_DIR}/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME quentora)

# --- Debian package ----------------------------------------------------------

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quentora")
set(CPACK_PACKAGE_VERSION "${QUENTORA_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Bubbleworks")
set(CPACK_PACKAGE_CONTACT "QUENTORA maintainers <quentora@bubbleworks.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUENTORA_SUMMARY}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_NAME "quentora")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Library dependencies come from the executable itself (dpkg-shlibdeps); the
# web view decodes and plays the MP3 ambience clip through these plug-ins, and
# confines the page's process with bubblewrap and a filtering bus proxy, none
# of which anything links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# CPack puts the summary on the first line (the synopsis) and indents this
# extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop toy: a round hot tub in a dim, candle-lit bathroom, drawn in
real time. Steer the jets, drain, bubbles, heat and lights with joysticks,
knobs or an on-screen console, drag the decor around, fold towels into
swans, and press VICTORY for a mock official verdict on your soak.")

include(CPack)

# --- tests -------------------------------------------------------------------

# BUILD_TESTING is the usual switch (include(CTest) defines it); without it the
# checks are registered as well.
if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  enable_testing()
  set(_quentora_tests "${PROJECT_SOURCE_DIR}/tests/packaging")

  add_test(NAME packaging.desktop-entry-valid
           COMMAND desktop-file-validate "${QUENTORA_DESKTOP_ENTRY}")
  add_test(NAME packaging.metainfo-valid
           COMMAND appstreamcli validate --no-net --pedantic "${QUENTORA_METAINFO}")
  add_test(NAME packaging.install-tree
           COMMAND "${_quentora_tests}/install-tree.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_INSTALL_PREFIX}")
  add_test(NAME packaging.deb
           COMMAND "${_quentora_tests}/deb.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(
    packaging.desktop-entry-valid packaging.metainfo-valid packaging.install-tree packaging.deb
    PROPERTIES LABELS packaging)
  # Both rewrite and restore the build's install_manifest.txt: one at a time.
  set_tests_properties(packaging.install-tree packaging.deb PROPERTIES
                       TIMEOUT 180 RESOURCE_LOCK quentora-install-manifest)
endif()
