// Flat colour without a texture: screen overlays, and the depth-only pass of
// hidden bodies (drawn with colour writes off).

#ifdef VERTEX
attribute vec4 aPosition;
uniform mat4 uMvpMatrix;

void main()
{
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform lowp vec4 uColor;

void main()
{
    gl_FragColor = uColor;
}
#endif
