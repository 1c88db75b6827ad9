#version 100
technique Default
{
	pass P0
	{
		VertexShader = 2d-vertexcolor.vsh;
		PixelShader = 2d-vertexcolor.psh;
		EnableCulling = FALSE;
		EnableDepthTest = FALSE;
		EnableDepthMask = FALSE;
		EnableBlending = FALSE;
	}
}
