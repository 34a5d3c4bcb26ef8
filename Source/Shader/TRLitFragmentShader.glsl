// The source of the two lit scene fragment programs. The build writes
// TRFragmentShader.h (main) and TRFragmentShaderForCartoon.h (cartoon) from
// it beside the binaries: a line marked "//?main " or "//?cartoon " belongs
// to that program only (the mark is dropped), every other line below the
// first blank one to both.

//?main // Tandrel Loom scene fragment stage (GLSL 1.20): per-pixel lighting of the
//?main // scene's lights, one of them shadowed through the depth map, with the
//?main // material's texture units as the vertex stage decoded them from the fog state.
//?cartoon // Tandrel Loom scene fragment stage (GLSL 1.20): the lit program's cartoon variant,
//?cartoon // whose diffuse light falls into flat bands.
//
// The software rasteriser runs every branch of a fragment program for every
// pixel and indexes arrays by a loop counter slowly, so this stage has no
// branches and no loops over lights: it lights TR_LIGHTS lights (the scene
// compiles it for the number it has, at least one) and weighs each one by
// whether it is below uLightCount.

#version 120

#ifndef TR_LIGHTS
#define TR_LIGHTS 8
#endif
// The texture units whose codes a draw may carry: the scene builds the
// program for the units the drawn material codes, and a unit past them,
// whose texel would change nothing, is not read (each read is a sampling
// of the texture for every pixel in the software rasteriser). With 0 no
// unit is read: a seam line, which draws unit 0's texel, is drawn by a
// build that reads it.
#ifndef TR_TEXTURE_UNITS
#define TR_TEXTURE_UNITS 4
#endif
// 0 for a program built for materials without a normal map (bUseNormal 0),
// which then reads none.
#ifndef TR_NORMAL_MAP
#define TR_NORMAL_MAP 1
#endif
// 0 for a program built for a material whose specular colour is 0: every
// factor of its term is finite (the half vector's product is clamped to 0
// and above), so the term adds exactly nothing.
#ifndef TR_SPECULAR
#define TR_SPECULAR 1
#endif
// 1 for the build that draws seam lines (bSeamLine 1), whose colour is unit
// 0's texel times the current colour: the lighting it would throw away is
// left out, which the software rasteriser would otherwise work out for
// every pixel of the line.
#ifndef TR_SEAM_LINE
#define TR_SEAM_LINE 0
#endif
// The scene builds the program for its lights as well: how many are on
// (TR_LIGHT_COUNT), which one the shadow map is drawn from
// (TR_SHADOW_LIGHT, -1 for none) and the w of each light's position
// (TR_LIGHT_WS, a list of 0.0 and 1.0). What is the same for every pixel
// then folds away: the shadow's weight of each light, its count's weight
// and a directional light's eye-position term. Without them the uniforms
// and GL's lights say.
#ifdef TR_LIGHT_WS
const float kLightW[TR_LIGHTS] = float[TR_LIGHTS](TR_LIGHT_WS);
#define TR_LIGHT_W(i) kLightW[i]
#define TR_LIGHT_SHADOWED(i) (i == TR_SHADOW_LIGHT)
#define TR_LIGHT_COUNTED(i) (i < TR_LIGHT_COUNT)
#else
#define TR_LIGHT_W(i) gl_LightSource[i].position.w
#define TR_LIGHT_SHADOWED(i) (i == uShadowLightIndex)
#define TR_LIGHT_COUNTED(i) (i < uLightCount)
#endif

uniform int bUseLight;
uniform int bUseDoubleSidedLighting;
uniform int bUseNormal;
uniform int bSeamLine;
uniform int uLightCount;
uniform int uShadowLightIndex;
uniform int uShadowMapIndex;
uniform sampler2D sTexture0;
uniform sampler2D sTexture1;
uniform sampler2D sTexture2;
uniform sampler2D sTexture3;
uniform sampler2DShadow shadowMap;
uniform vec2 m_ShadowMapSize;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec4 vShadowCoord;
varying vec2 vNormalMapCoord;
// The code of each texture unit (0 base colour, 1 ambient, 2 diffuse, 3
// specular, 4 opacity; any other value none) and the fog-start switch, the
// same at every vertex of a draw.
varying vec4 vTextureCodes;
varying float vBaseAlphaSwitch;

struct Surface {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float alpha;
};

// One unit's texel worked into the surface as its code says.
void ApplyTexture(float interpolated, vec4 texel, inout Surface surface)
{
    float code = floor(interpolated + 0.5);
    float base = float(code == 0.0);
    float ambient = base + float(code == 1.0);
    float diffuse = base + float(code == 2.0);
    float specular = float(code == 3.0);
    float opacity = float(code == 4.0);
    surface.ambient *= mix(vec3(1.0), texel.rgb, ambient);
    surface.diffuse *= mix(vec3(1.0), texel.rgb, diffuse);
    surface.specular *= mix(vec3(1.0), texel.rgb, specular);
    surface.alpha *= mix(1.0, texel.a, base * floor(vBaseAlphaSwitch + 0.5)) * mix(1.0, texel.r, opacity);
}

// The lit share of the shadowed light: the average of the depth comparisons
// of the 2 x 2 map texels round the point.
float ShadowFactor()
{
    vec2 texel = vec2(0.5) / max(m_ShadowMapSize, vec2(1.0)) * vShadowCoord.q;
    float lit = shadow2DProj(shadowMap, vShadowCoord + vec4(-texel.x, -texel.y, 0.0, 0.0)).r;
    lit += shadow2DProj(shadowMap, vShadowCoord + vec4(texel.x, -texel.y, 0.0, 0.0)).r;
    lit += shadow2DProj(shadowMap, vShadowCoord + vec4(-texel.x, texel.y, 0.0, 0.0)).r;
    lit += shadow2DProj(shadowMap, vShadowCoord + vec4(texel.x, texel.y, 0.0, 0.0)).r;
    float mapped = float(uShadowMapIndex >= 0 && vShadowCoord.q > 0.0);
    return mix(1.0, lit * 0.25, mapped);
}

//?cartoon // Cartoon shading: the diffuse term falls into three bands.
//?cartoon float Band(float d)
//?cartoon {
//?cartoon     return d > 0.66 ? 1.0 : (d > 0.25 ? 0.6 : 0.3);
//?cartoon }
//?cartoon
// The light's share of the colour, nothing for a light past the scene's count.
vec3 LightTerm(int i, vec3 n, vec3 v, Surface surface, float shadow)
{
    // A directional light has w 0, a point light w 1.
    vec4 position = gl_LightSource[i].position;
    vec3 l = normalize(position.xyz - vEyePosition * TR_LIGHT_W(i));
    float lit = mix(1.0, shadow, float(TR_LIGHT_SHADOWED(i)));
    float diffuse = max(dot(n, l), 0.0);
    vec3 colour = gl_LightSource[i].ambient.rgb * surface.ambient;
//?main     colour += diffuse * lit * gl_LightSource[i].diffuse.rgb * surface.diffuse;
//?cartoon     colour += Band(diffuse) * lit * gl_LightSource[i].diffuse.rgb * surface.diffuse;
    vec3 h = normalize(l + v);
#if TR_SPECULAR
    float s = pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0)) * float(diffuse > 0.0);
    colour += s * lit * gl_LightSource[i].specular.rgb * surface.specular;
#else
    // The half vector's product stays (no unit vectors' product is below
    // -1, so the colour is kept): the compiler then pairs the multiplies
    // and adds of the other terms as in the full build, whose bits they
    // keep. Without it a few edge pixels came out a level apart.
    colour = dot(n, h) < -2.0 ? vec3(0.0) : colour;
#endif
    return colour * float(TR_LIGHT_COUNTED(i));
}

void main()
{
#if TR_SEAM_LINE
    gl_FragColor = texture2D(sTexture0, gl_TexCoord[0].st) * gl_Color;
#else
    Surface surface = Surface(gl_FrontMaterial.ambient.rgb, gl_FrontMaterial.diffuse.rgb,
                              gl_FrontMaterial.specular.rgb, gl_FrontMaterial.diffuse.a);
#if TR_TEXTURE_UNITS > 0
    vec4 t0 = texture2D(sTexture0, gl_TexCoord[0].st);
    ApplyTexture(vTextureCodes.x, t0, surface);
#else
    // Unit 0 has no code that changes the surface, and no seam line is drawn.
    vec4 t0 = vec4(1.0);
#endif
#if TR_TEXTURE_UNITS > 1
    ApplyTexture(vTextureCodes.y, texture2D(sTexture1, gl_TexCoord[1].st), surface);
#endif
#if TR_TEXTURE_UNITS > 2
    ApplyTexture(vTextureCodes.z, texture2D(sTexture2, gl_TexCoord[2].st), surface);
#endif
#if TR_TEXTURE_UNITS > 3
    ApplyTexture(vTextureCodes.w, texture2D(sTexture3, gl_TexCoord[3].st), surface);
#endif

    vec3 n = normalize(vEyeNormal);
#if TR_NORMAL_MAP
    vec3 bump = texture2D(sTexture0, vNormalMapCoord).rgb * 2.0 - 1.0;
    n = mix(n, normalize(n + bump * 0.5), float(bUseNormal == 1));
#endif
    n = mix(n, -n, float(!gl_FrontFacing && bUseDoubleSidedLighting == 1));
    vec3 v = normalize(-vEyePosition);
    vec3 colour = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * surface.ambient;
    float shadow = ShadowFactor();
    colour += LightTerm(0, n, v, surface, shadow);
#if TR_LIGHTS > 1
    colour += LightTerm(1, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 2
    colour += LightTerm(2, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 3
    colour += LightTerm(3, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 4
    colour += LightTerm(4, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 5
    colour += LightTerm(5, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 6
    colour += LightTerm(6, n, v, surface, shadow);
#endif
#if TR_LIGHTS > 7
    colour += LightTerm(7, n, v, surface, shadow);
#endif

    // A seam line is its texture times its colour; unlit drawing the colour.
    vec4 line = t0 * gl_Color;
    vec4 result = bUseLight == 0 ? gl_Color : vec4(colour, surface.alpha);
    gl_FragColor = bSeamLine == 1 ? line : result;
#endif
}
