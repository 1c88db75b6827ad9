// Positions arrive in device coordinates (or world coordinates that PROJTM places). The vertex
// colour tints the texel, as the fixed-function sprites do; items without one read white.
attribute vec4 DT_POSITION;
attribute vec2 DT_TEX0;
attribute vec4 DT_DIFFUSE;
uniform mat4 PROJTM;
#ifdef ENABLE_MOVEUV
uniform vec4 TEX0_OFFSET;
#endif
varying vec2 v_tex0;
varying vec4 v_color;

void main()
{
    v_tex0 = DT_TEX0;
#ifdef ENABLE_MOVEUV
    v_tex0 += TEX0_OFFSET.xy;
#endif
    v_color = DT_DIFFUSE;
    gl_Position = PROJTM * DT_POSITION;
}
