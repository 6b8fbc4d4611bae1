#pragma once

// The start-up frames. Frames 1 to 19 run one loading step and show the
// loading image with its bar; frame 20 releases the image and waits until
// two seconds have passed since gameInit.

// The loading image and a bar of 11 dots, lit from frame 6 on.
void drawLoadingScreen();

// Frees the loading image and waits, through the wall clock, until 2 s
// have passed since gameInit.
void releaseLoading();
