#pragma once

class VuDefaultDebugStream;
class VuViewport;

// The shell's file-level objects beside gIosDevice and gContentScale: the
// stream every engine message goes to once the GL view is up, and the
// screen's viewport, handed to the game as its viewport.
extern VuDefaultDebugStream gDebugStream;
extern VuViewport gMainViewport;
