# The Debian packages made of what packaging/ installs (scripts/package runs cpack on them).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zirel)
set(CPACK_PACKAGE_VENDOR "Zirel")
set(CPACK_PACKAGE_CONTACT "Zirel service tools <service@zirel.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tools devsim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Dependencies come from the shared libraries the programs link (dpkg-shlibdeps), never a hand list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zirel-service-tools)
# The first line of each description is its package's synopsis.
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Service tools for fuel dispenser electronics
Programmer writes firmware into the devices over a serial line;
ZirelBackupUtility saves a dispenser controller's parameters into a
signed image and writes it back; programmer-cli and backup-cli are
their command lines.")
set(CPACK_DEBIAN_DEVSIM_PACKAGE_NAME zirel-devsim)
set(CPACK_COMPONENT_DEVSIM_DESCRIPTION "Simulated devices for the Zirel service tools
devsim plays a device in programming mode, a device in its working
program, a dispenser controller and more on a kernel pseudo-terminal,
for training and for trying the tools without hardware.")
set(CPACK_DEBIAN_DEVSIM_PACKAGE_SECTION electronics)
include(CPack)
