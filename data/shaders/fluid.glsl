// Water sprites. Each sprite shows the level background behind it (texture
// unit 1), slightly bent by the sprite's soft dot (unit 0) as if seen through
// the water, and brightened by uColor (its components go above 1, hence the
// medium precision). The dot's alpha and the sprite's alpha byte shape it.
//
// The background is drawn over the play area, x in [-4/3, 4/3] and y in
// [-1, 1] in world units, which is where the water's positions live too, so
// the background coordinate follows from the position. Like every shader of
// ours, v is turned over: v = 0 is the bottom row of an image.

varying mediump vec2 vTexCoord;
varying mediump vec2 vBackCoord;
varying lowp float vAlpha;

#ifdef VERTEX
attribute vec4 aPosition;
attribute vec2 aTexCoord;
attribute float aAlpha;
uniform mat4 uMvpMatrix;

void main()
{
    vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    vec2 back = vec2(aPosition.x * 0.375 + 0.5, aPosition.y * 0.5 + 0.5);
    vBackCoord = vec2(back.x, 1.0 - back.y);
    vAlpha = aAlpha;
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform mediump vec4 uColor;

void main()
{
    lowp float spot = texture2D(uTexture0, vTexCoord).a;
    mediump vec2 bend = (vTexCoord - vec2(0.5)) * (0.02 * spot);
    mediump vec3 back = texture2D(uTexture1, vBackCoord - bend).rgb;
    gl_FragColor = vec4(min(back * uColor.rgb, vec3(1.0)), spot * uColor.a * vAlpha);
}
#endif
