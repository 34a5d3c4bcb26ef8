// The source of the two lit scene fragment programs. The build writes
// TRFragmentShader.h (main) and TRFragmentShaderForCartoon.h (cartoon) from
// it beside the binaries: a line marked "//?main " or "//?cartoon " belongs
// to that program only (the mark is dropped), every other line below the
// first blank one to both.

//?main // Tandrel Loom scene fragment stage (GLSL 1.20): per-pixel lighting of up to eight
//?main // lights, one of them shadowed through the depth map, with the material's
//?main // texture units decoded from the fog state.
//?cartoon // Tandrel Loom scene fragment stage (GLSL 1.20): the lit program's cartoon variant,
//?cartoon // whose diffuse light falls into flat bands.

#version 120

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

// The drawing code passes one small code per texture unit as the decimal
// digits of the fog end (9 - code per digit, highest unit-0 digit first;
// a digit of 0 sets no code) and one switch as the fog start.
// Codes: 0 base colour, 1 ambient, 2 diffuse, 3 specular, 4 opacity.
int TextureCode(int unit)
{
    float end = gl_Fog.end;
    if (end < 10.0)
        return -1;
    float digit = mod(floor(end / pow(10.0, float(5 - unit)) + 0.001), 10.0);
    return 9 - int(digit + 0.5);
}

vec4 Texel(int unit)
{
    if (unit == 0)
        return texture2D(sTexture0, gl_TexCoord[0].st);
    if (unit == 1)
        return texture2D(sTexture1, gl_TexCoord[1].st);
    if (unit == 2)
        return texture2D(sTexture2, gl_TexCoord[2].st);
    return texture2D(sTexture3, gl_TexCoord[3].st);
}

// The lit share of a shadowed light: a 3 x 3 average of depth comparisons.
float ShadowFactor()
{
    if (uShadowMapIndex < 0 || vShadowCoord.q <= 0.0)
        return 1.0;
    vec2 texel = vec2(1.0) / max(m_ShadowMapSize, vec2(1.0));
    float lit = 0.0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            vec4 c = vShadowCoord;
            c.xy += vec2(float(dx), float(dy)) * texel * c.q;
            lit += shadow2DProj(shadowMap, c).r;
        }
    }
    return lit / 9.0;
}

//?cartoon // Cartoon shading: the diffuse term falls into three bands.
//?cartoon float Band(float d)
//?cartoon {
//?cartoon     return d > 0.66 ? 1.0 : (d > 0.25 ? 0.6 : 0.3);
//?cartoon }
//?cartoon
void main()
{
    vec4 baseAmbient = gl_FrontMaterial.ambient;
    vec4 baseDiffuse = gl_FrontMaterial.diffuse;
    vec4 baseSpecular = gl_FrontMaterial.specular;
    float alpha = gl_FrontMaterial.diffuse.a;
    for (int unit = 0; unit < 4; ++unit) {
        int code = TextureCode(unit);
        if (code < 0 || code > 4)
            continue;
        vec4 t = Texel(unit);
        if (code == 0) {
            baseAmbient.rgb *= t.rgb;
            baseDiffuse.rgb *= t.rgb;
            alpha *= gl_Fog.start > 0.5 ? t.a : 1.0;
        } else if (code == 1) {
            baseAmbient.rgb *= t.rgb;
        } else if (code == 2) {
            baseDiffuse.rgb *= t.rgb;
        } else if (code == 3) {
            baseSpecular.rgb *= t.rgb;
        } else {
            alpha *= t.r;
        }
    }
    if (bSeamLine == 1) {
        vec4 line = texture2D(sTexture0, gl_TexCoord[0].st) * gl_Color;
        gl_FragColor = line;
        return;
    }
    if (bUseLight == 0) {
        gl_FragColor = vec4(gl_Color.rgb, gl_Color.a);
        return;
    }
    vec3 n = normalize(vEyeNormal);
    if (bUseNormal == 1) {
        vec3 bump = texture2D(sTexture0, vNormalMapCoord).rgb * 2.0 - 1.0;
        n = normalize(n + bump * 0.5);
    }
    if (!gl_FrontFacing && bUseDoubleSidedLighting == 1)
        n = -n;
    vec3 v = normalize(-vEyePosition);
    vec3 colour = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * baseAmbient.rgb;
    float shadow = ShadowFactor();
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount)
            break;
        vec3 l = gl_LightSource[i].position.w == 0.0 ? normalize(gl_LightSource[i].position.xyz)
                                                     : normalize(gl_LightSource[i].position.xyz - vEyePosition);
        float lit = i == uShadowLightIndex ? shadow : 1.0;
        float diffuse = max(dot(n, l), 0.0);
        colour += gl_LightSource[i].ambient.rgb * baseAmbient.rgb;
//?main         colour += diffuse * lit * gl_LightSource[i].diffuse.rgb * baseDiffuse.rgb;
//?cartoon         colour += Band(diffuse) * lit * gl_LightSource[i].diffuse.rgb * baseDiffuse.rgb;
        if (diffuse > 0.0) {
            vec3 h = normalize(l + v);
            float s = pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0));
            colour += s * lit * gl_LightSource[i].specular.rgb * baseSpecular.rgb;
        }
    }
    gl_FragColor = vec4(colour, alpha);
}
