// Positions arrive in device coordinates (or world coordinates that PROJTM places).
attribute vec4 DT_POSITION;
attribute vec2 DT_TEX0;
uniform mat4 PROJTM;
#ifdef ENABLE_MOVEUV
uniform vec4 TEX0_OFFSET;
#endif
varying vec2 v_tex0;

void main()
{
    v_tex0 = DT_TEX0;
#ifdef ENABLE_MOVEUV
    v_tex0 += TEX0_OFFSET.xy;
#endif
    gl_Position = PROJTM * DT_POSITION;
}
