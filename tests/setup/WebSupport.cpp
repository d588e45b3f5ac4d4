// The web tests' local server and feature answers, built into this test program as well: the
// story menu's featured choice is tried against a feature configuration that really arrived.
#include "../web/WebTestSupport.cpp"
