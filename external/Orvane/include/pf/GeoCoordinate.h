#ifndef PF_GEOCOORDINATE_H
#define PF_GEOCOORDINATE_H

namespace pf
{
/** A position in degrees; (1000, 1000), outside every valid range, stands for none. */
struct GeoCoordinate
{
    double latitude;
    double longitude;

    bool operator==(GeoCoordinate const& o) const { return latitude == o.latitude && longitude == o.longitude; }
    bool operator!=(GeoCoordinate const& o) const { return !(*this == o); }
};
} // namespace pf

#endif
