// The mode tests' local web server and feature-configuration writer, built into these tests too.
#include "mode/ModeWebSupport.cpp"
