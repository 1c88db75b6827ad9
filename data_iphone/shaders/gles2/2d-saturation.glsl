// 1 keeps the colour, 0 turns it grey.
uniform float COLOR_SATURATION;

vec3 applySaturation(vec3 color)
{
    float grey = dot(color, vec3(0.299, 0.587, 0.114));
    return mix(vec3(grey), color, COLOR_SATURATION);
}
