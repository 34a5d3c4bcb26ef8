// Tandrel Loom scene vertex stage (GLSL 1.20), shared by the lit and the
// cartoon programs. Positions and normals are handed on in eye space; the
// shadow-map coordinate comes from the texture matrix of the shadow unit,
// which maps eye space into the light's depth map. The texture units' codes
// are decoded from the fog state here, once a vertex, rather than for every
// pixel.
#version 120

uniform int uShadowMapIndex;   // texture unit of the shadow map, -1 without
uniform float positionOffset;  // pulls overlays toward the viewer
uniform int textureUnit;       // coordinate set of the normal map

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec4 vShadowCoord;
varying vec2 vNormalMapCoord;
varying vec4 vTextureCodes;
varying float vBaseAlphaSwitch;

// The drawing code passes one small code per texture unit as the decimal
// digits of the fog end (9 - code per digit, highest unit-0 digit first;
// a digit of 0 sets no code, read as 9) and one switch as the fog start.
vec4 TextureCodes()
{
    float end = gl_Fog.end;
    vec4 digits = mod(floor(vec4(end) / vec4(100000.0, 10000.0, 1000.0, 100.0) + 0.001), 10.0);
    return end < 10.0 ? vec4(-1.0) : 9.0 - digits;
}

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vEyePosition = eye.xyz;
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
    gl_TexCoord[3] = gl_MultiTexCoord3;
    vNormalMapCoord = textureUnit == 1 ? gl_MultiTexCoord1.st : gl_MultiTexCoord0.st;
    vShadowCoord = uShadowMapIndex >= 0 ? gl_TextureMatrix[uShadowMapIndex] * eye : vec4(0.0);
    vTextureCodes = TextureCodes();
    vBaseAlphaSwitch = gl_Fog.start > 0.5 ? 1.0 : 0.0;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_Position.z -= positionOffset * 0.01 * gl_Position.w;
}
