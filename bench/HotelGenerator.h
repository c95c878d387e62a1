#pragma once

#include <QString>

class TFrameManager;

// A synthetic hotel, deterministic from its seed: room types, rooms, services
// and years of reservations (mostly one room, some two, a third with service
// lines) ending two months ahead, written through the data manager's own save paths.
struct THotelShape
{
    QString Name;
    int Rooms = 50;
    int Years = 10;
    double Occupancy = 0.72; // share of room-nights booked
    quint32 Seed = 1;
};

struct THotelFigures
{
    int Reservations = 0;
    int RoomNights = 0;
    int ServiceLines = 0;
};

THotelFigures GenerateHotel(TFrameManager& manager, const THotelShape& shape);
