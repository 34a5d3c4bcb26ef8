// Tandrel Loom overlay vertex stage (GLSL 1.20): unlit marks drawn over the
// scene, pulled slightly toward the viewer.
#version 120

uniform float positionOffset;

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_Position = ftransform();
    gl_Position.z -= positionOffset * 0.01 * gl_Position.w;
}
