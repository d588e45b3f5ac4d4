// The front end's table of the menus a running game makes (GameMenus), installed once at start-up.
#pragma once

// Installs the table as g_GameMenus (again when already installed: nothing changes).
void InstallGameMenus();
