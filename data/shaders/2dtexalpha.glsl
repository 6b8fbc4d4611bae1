// Textured sprites that fade one by one: the sprite's own alpha byte (aAlpha,
// 255 = opaque) scales the alpha of the image and of the colour.
// v is turned over as in every shader of ours: v = 0 is the bottom image row.

varying mediump vec2 vTexCoord;
varying lowp float vAlpha;

#ifdef VERTEX
attribute vec4 aPosition;
attribute vec2 aTexCoord;
attribute float aAlpha;
uniform mat4 uMvpMatrix;

void main()
{
    vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    vAlpha = aAlpha;
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform sampler2D uTexture0;
uniform lowp vec4 uColor;

void main()
{
    lowp vec4 color = texture2D(uTexture0, vTexCoord) * uColor;
    gl_FragColor = vec4(color.rgb, color.a * vAlpha);
}
#endif
