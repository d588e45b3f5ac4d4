// The level editor's entry menu as the front end opens it: the main menu's "Level Editor" and the
// playlist manager's way back. The editor's menus live in Nodes/EditorNodes, above the front end;
// this is the one operation the front end needs of them.
#pragma once
#include "Core/Types.h"

class BaseMenuNode;
class PlatformRenderer;
struct GameSetup;

// Makes the editor's entry menu with the record (which it then owns); null, with the record still
// the caller's, when the menu cannot be made.
BaseMenuNode* OpenEditorModeMenu(PlatformRenderer* renderContext, GameSetup* setup);
