// Visible bodies: the material texture, repeating in body-local units, lit
// by one fixed light from the upper left.
//
// The mesh's normals point into the body (a counter-clockwise outline gives
// inward bevel normals and a front-face normal of (0, 0, 1) while the front
// face looks toward -z), so the light direction below is given in that same
// inward sense: a face lit from the top left turns its inward normal down and
// toward +z.

varying mediump vec2 vTexCoord;
varying lowp float vLight;

#ifdef VERTEX
attribute vec4 aPosition;
attribute vec2 aTexCoord;
attribute vec3 aNormal;
uniform mat4 uMvpMatrix;
uniform mat4 uObjectMatrix;

void main()
{
    // The body's pose turns its normals; the object matrix has no scale.
    vec3 normal = normalize((uObjectMatrix * vec4(aNormal, 0.0)).xyz);
    vec3 light = normalize(vec3(0.35, -0.5, 0.8));
    vLight = 0.45 + 0.65 * max(dot(normal, light), 0.0);
    vTexCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform sampler2D uTexture0;
uniform lowp vec4 uColor;

void main()
{
    lowp vec4 color = texture2D(uTexture0, vTexCoord) * uColor;
    gl_FragColor = vec4(color.rgb * vLight, color.a);
}
#endif
