#pragma once
// COruk: the NMEA 0183 device object of the instrument library, a CDevice.
// Its sentence layer: the checksum functions, the field converters and one
// static decoder per sentence it understands, with their records.
#include <string>

#include "instruments/Device.h"

// Kind of the last heading sentence.
enum HEADING_TYPES {
    HEADING_NONE = -1,
    HEADING_TRUE = 0,
    HEADING_MAGNETIC = 1,
};

class COruk : public CDevice {
public:
    // One satellite of the tables filled by GSA and GSV.
    struct SatInfoDef {
        int prn = 0;
        int elevation = 0;  // degrees
        int azimuth = 0;    // degrees
        int snr = 0;        // dB
        int spare = 0;      // not written by the decoders
        int usedInFix = 0;  // 1 or 0
    };

    // One decoded TTM sentence.
    struct TTMDef {
        int targetNumber;
        double distance;         // in the units of the sentence
        double distanceMetres;   // 0 for an unknown unit letter
        double bearing;          // degrees
        int bearingTrue;         // 1 when the reference letter is 'T'
        char bearingRef[4];      // degree sign (UTF-8) and the reference letter
        double speed;
        double course;           // degrees
        int courseTrue;
        char courseRef[4];
        double cpaDistance;      // sentence units
        double cpaTime;          // seconds
        char name[16];           // cut to 15 characters, or "Target #nn"
        char status;             // 'L' lost, 'Q' query, 'T' tracking, ...
        char units[2];           // unit letter
        char time[10];           // first 9 characters of the UTC field
        int statusCode;          // 3 lost, 2 query, 1 other, 0 not a TTM
    };

    // Checksums.
    static unsigned OrukCheckSum(const char* sentence);
    static unsigned OrukCheck(const char* sentence);
    static void AddCheckSum(std::string& sentence);

    // Per-sentence decoders: 1 when the line was a sentence of their kind and
    // was decoded, else 0. A null output pointer skips its field.
    static int DecodeGGA(const char* line, double* utc, double* lat, double* lon, double* height,
                         double* geoidalSeparation, int* quality, int* satsUsed, double* hdop);
    static int DecodeGLL(const char* line, double* utc, double* lat, double* lon, int* valid);
    static int DecodeRMC(const char* line, double* utc, double* lat, double* lon, int* valid,
                         int* dayOfYear, int* year, double* sog, double* cog, double* variation);
    static int DecodeGSA(const char* line, int* fixMode, int* satsUsed, SatInfoDef* sats,
                         double* hdop, double* pdop, double* vdop);
    static int DecodeGSV(const char* line, SatInfoDef* sats, int* satsVisible, bool* lastPart);
    static int DecodeDBT(const char* line, double* depth);
    static int DecodeDBS(const char* line, double* depth);
    static int DecodeDBK(const char* line, double* depth);
    static int DecodeDB_(const char* line, double* depth, int sentenceId);
    static int DecodeDPT(const char* line, double* depth, double* offset);
    static int DecodeHDT(const char* line, double* heading, HEADING_TYPES* type, double* variation);
    static int DecodeOSD(const char* line, int* valid, double* heading, int* headingValid,
                         double* course, char* courseRef, double* speed, char* speedRef,
                         char* speedUnits);
    static int DecodeTTM(const char* line, TTMDef* ttm);
    static int DecodeTTM(const char* line, int* targetNumber, double* distance, double* bearing,
                         bool* bearingTrue, double* speed, double* course, bool* courseTrue,
                         double* cpaDistance, double* cpaTime, char* units, char* name,
                         int nameSize, char* status, bool* flag, double* utc);
    static int DecodeVTG(const char* line, double* cog, double* knots, double* kmh);
    static int DecodeZDA(const char* line, double* utc, int* dayOfYear, int* year, int* zoneHours,
                         int* zoneMinutes);
    static int DecodeTLL(const char* line, double* utc, double* lat, double* lon,
                         int* targetNumber, char* status, bool* reference, char* name,
                         int nameSize);

    // Packed sentence identifier of the three characters after the talker:
    // first + second * 256 + third * 65536 (0 for a line too short to hold one).
    static int PackSentenceId(const char* line);
    static constexpr int PackId(const char (&id)[4]) {
        return static_cast<unsigned char>(id[0]) + static_cast<unsigned char>(id[1]) * 256 +
               static_cast<unsigned char>(id[2]) * 65536;
    }

private:
    // Field converters: each leaves its output unchanged when the field is
    // unusable.
    static void DecodeHHMMSS(const char* text, double* seconds);
    static void DecodeDDMMYY(const char* text, int* dayOfYear, int* year);
    static void DecodeLatitude(std::string value, std::string hemisphere, double* radians);
    static void DecodeLongitude(std::string value, std::string hemisphere, double* radians);
};
