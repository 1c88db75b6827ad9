#version 100
technique Default
{
	pass P0
	{
		VertexShader = 2d-sprite-vertexAlpha.vsh;
		PixelShader = 2d-sprite-vertexAlpha.psh;
		EnableCulling = FALSE;
		EnableDepthTest = FALSE;
		EnableDepthMask = FALSE;
		EnableBlending = TRUE;
		BlendFuncSrc = ONE;
		BlendFuncDst = ONE_MINUS_SRC_ALPHA;
	}
}
