// Opens a web page in the desktop's browser (xdg-open, started without a shell). Only http and
// https addresses of printable characters are passed on; anything else is refused.
#pragma once
#include <string>

bool IsOpenableWebAddress(const std::string& address);
// True when the opener was started; it runs on its own and is reaped when it ends.
bool OpenWebPage(const std::string& address);
