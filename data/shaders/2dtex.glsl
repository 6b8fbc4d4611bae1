// Textured 2D geometry: menu panels, sprites, rectangles, the truck.
// Images are uploaded top row first, so v is turned over here: v = 0 is the
// bottom row of the picture as drawn, v = 1 its top row.

varying mediump vec2 vTexCoord;

#ifdef VERTEX
attribute vec4 aPosition;
attribute vec2 aTexCoord;
uniform mat4 uMvpMatrix;

void main()
{
    vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform sampler2D uTexture0;
uniform lowp vec4 uColor;

void main()
{
    gl_FragColor = texture2D(uTexture0, vTexCoord) * uColor;
}
#endif
