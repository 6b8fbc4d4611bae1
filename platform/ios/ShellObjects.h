#pragma once

class NsLogStream;
class VuDefaultDebugStream;
class VuViewport;

// The shell's file-level objects beside gIosDevice and gContentScale: the
// stream every engine message goes to once the GL view is up, but for the
// error channel's, which go to the platform's log; and the screen's
// viewport, handed to the game as its viewport.
extern VuDefaultDebugStream gDebugStream;
extern NsLogStream gErrorStream;
extern VuViewport gMainViewport;
