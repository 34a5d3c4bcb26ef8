// Tandrel Loom overlay fragment stage (GLSL 1.20): the vertex colour, times
// the texture of unit 0 when unit 0 carries a code in the fog end.
#version 120

uniform sampler2D sTexture0;

void main()
{
    vec4 colour = gl_Color;
    if (gl_Fog.end >= 100000.0)
        colour *= texture2D(sTexture0, gl_TexCoord[0].st);
    gl_FragColor = colour;
}
