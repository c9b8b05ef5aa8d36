#pragma once

// Makes the game's component, record and asset types known to the content loader and gives the
// component registry its list of component types in id order. Call once at start-up, before any
// content is read (the app and the tests do).
void RegisterGameTypes();
