# cmake -DINPUT=FILE.in -DOUTPUT=FILE -DNAME=VALUE... -P FillIn.cmake: fills
# in the @NAME@ of a file that the build makes, as configure_file does for
# one that is in the sources.
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
