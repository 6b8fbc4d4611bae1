#pragma once

class Body;

// Ends every touch grab on the body: its mouse joints are destroyed, the
// body's and the held handles' grabbed flags are cleared and the touch slots
// are emptied. Called before a body's physics body goes away (a rebuild, a
// stuck body's rebuild, destruction), so that no mouse joint is left
// pointing at it. Null is ignored.
void releaseBody(Body* body);
