// The truck's hose: a flat strip drawn as a round tube. aNormal is the unit
// normal across the strip at each edge; interpolated it runs through zero in
// the middle, and the missing component toward the viewer makes the bulge.
// The strip's normals point inward (toward the strip's centre line), so the
// outward tube normal is their negative.

varying mediump vec2 vAcross;

#ifdef VERTEX
attribute vec4 aPosition;
attribute vec2 aNormal;
uniform mat4 uMvpMatrix;

void main()
{
    vAcross = aNormal;
    gl_Position = uMvpMatrix * aPosition;
}
#endif

#ifdef FRAGMENT
uniform mediump vec4 uColor;

void main()
{
    mediump vec2 side = -vAcross;
    mediump float bulge = sqrt(max(1.0 - dot(side, side), 0.0));
    mediump vec3 normal = vec3(side, bulge);
    mediump vec3 light = normalize(vec3(-0.3, 0.6, 0.75));
    mediump float shade = 0.35 + 0.75 * max(dot(normal, light), 0.0);
    gl_FragColor = vec4(min(uColor.rgb * shade, vec3(1.0)), uColor.a);
}
#endif
