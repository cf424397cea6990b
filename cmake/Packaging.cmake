# The Debian package of both programs, made by scripts/package.sh with CPack's DEB generator.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trx1prog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # trx1prog_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "trx1prog developers <trx1prog@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded, not linked, and the window
# cannot start without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "programmer for TRX1, VADU-D and ZIZO-R GSM alarm transmitters
An installer edits the whole configuration of a TRX1, VADU-D or ZIZO-R alarm
transmitter module in one tabbed window (in Polish) and exchanges it with the
module by SMS through a GSM phone or modem on a serial port: programming,
reading the configuration back, status, relays and tests. A built-in simulated
phone and module lets the program be tried without a modem.

trx1tool, the command-line companion, encodes and decodes SMS PDUs, turns saved
configurations into the programming texts to send from any phone, and serves a
simulated phone on a pseudo-terminal.")
include(CPack)
