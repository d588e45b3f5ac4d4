#include "Nodes/MenuNodes/KeyboardHelper.h"

KeyboardHelper* g_KeyboardHelper = nullptr;
