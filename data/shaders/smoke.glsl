// Soft puffs of steam and mist, and the glow around flames. The texture is
// the alpha-only blob, so only its alpha is read; the colour comes from
// uColor and each puff fades with its own alpha byte (aAlpha).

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
    lowp float spot = texture2D(uTexture0, vTexCoord).a;
    gl_FragColor = vec4(uColor.rgb, uColor.a * spot * vAlpha);
}
#endif
