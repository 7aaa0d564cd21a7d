# The Debian package: `make package` (CPack's "package" target) builds
# quillnest_<version>_<arch>.deb from this build's install rules. The executable goes to
# /usr/bin, which is what the updater recognises as a copy installed by a system package
# (installer kind "deb"). Depends is computed from the executable's shared libraries by
# dpkg-shlibdeps, from the executable's and from the embedded window module's (GTK and
# WebKitGTK: cmake/window_depends.cmake.in); the OCR language data is read at run time and is
# named by hand.
install(FILES ${CMAKE_SOURCE_DIR}/data/quillnest.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillnest")
set(CPACK_PACKAGE_VENDOR "Quillnest")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Notes, notebooks and pages in Markdown")
set(CPACK_PACKAGE_DESCRIPTION "Quillnest keeps pages of rich text in Markdown files, groups them into notebooks, links them and finds them again through search, tags, subjects and a link graph.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillnest developers <packages@${QN_PRODUCT_DOMAIN}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${QN_PRODUCT_DOMAIN}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Added to the libraries dpkg-shlibdeps finds: the English OCR model and the icon theme
# the menus draw from.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng, hicolor-icon-theme")

# Packaging installs the built program only; it does not build the tests and benchmarks first
# (`make package` builds everything before it anyway).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

configure_file(${CMAKE_SOURCE_DIR}/cmake/window_depends.cmake.in
               ${CMAKE_BINARY_DIR}/window_depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/window_depends.cmake)

include(CPack)
