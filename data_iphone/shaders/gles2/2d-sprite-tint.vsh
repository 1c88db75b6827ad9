// DT_DIFFUSE carries the tint as three floats per vertex.
attribute vec4 DT_POSITION;
attribute vec2 DT_TEX0;
attribute vec3 DT_DIFFUSE;
uniform mat4 PROJTM;
varying vec2 v_tex0;
varying vec3 v_tint;

void main()
{
    v_tex0 = DT_TEX0;
    v_tint = DT_DIFFUSE;
    gl_Position = PROJTM * DT_POSITION;
}
