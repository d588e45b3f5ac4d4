// The level editor as the local game reaches it: the table of GameEditorHooks (LocalGameNode.h)
// that makes the editor node and the editor's pause menu for a game in edit mode and passes the
// game's calls on to them.
#pragma once

// Fills g_GameEditor with the editor's table (again is harmless); the editor's session start calls it.
void InstallGameEditor();
