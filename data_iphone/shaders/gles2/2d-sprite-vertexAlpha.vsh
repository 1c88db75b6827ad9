// DT_TEX1 carries one alpha per vertex.
attribute vec4 DT_POSITION;
attribute vec2 DT_TEX0;
attribute float DT_TEX1;
uniform mat4 PROJTM;
varying vec2 v_tex0;
varying float v_alpha;

void main()
{
    v_tex0 = DT_TEX0;
    v_alpha = DT_TEX1;
    gl_Position = PROJTM * DT_POSITION;
}
