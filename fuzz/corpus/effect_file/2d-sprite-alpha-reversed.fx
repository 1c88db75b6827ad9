#version 100
technique Default
{
	pass P0
	{
		VertexShader = 2d-sprite.vsh;
		PixelShader = 2d-sprite-alpha-reversed.psh;
		EnableCulling = FALSE;
		EnableDepthTest = FALSE;
		EnableDepthMask = FALSE;
		EnableBlending = TRUE;
		BlendFuncSrc = ONE_MINUS_SRC_ALPHA;
		BlendFuncDst = SRC_ALPHA;
	}
}
