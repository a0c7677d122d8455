// The level's route as its pad input (level_route.input) walks it, and then, for the rows whose input goes on
// with input/the_fight.txt, the fight with the Disciple in the gallery: the gates the input waits for, in order,
// each opened once the dump shows the player (and the lever, the door and the Disciple) there. The rows that
// play the level share it, whether they start in the level or come to it through the menus.
#pragma once

#include "tests/pc/main/object_lines.h"

#include <cstddef>
#include <string>

// Whether the Disciple's action is the one its model holds its dead body in once its death has played.
bool IsDiscipleDeadBody(int action);

// Whether the line shows the player standing on the ledge's top, pulled up onto it.
bool OnTheLedge(const DumpedObject& actor);

// Whether the lever's line shows it at its limit, where it locks: its arm points west at rest and south there,
// a quarter turn on (its X axis from -y to +x).
bool LeverAtItsLimit(const DumpedObject& lever);

class LevelRouteSteps
{
public:
    // The route's steps to the doorway, and the fight's after them when the input plays it.
    enum class Fight
    {
        Left,
        Fought
    };
    explicit LevelRouteSteps(Fight fight = Fight::Left);

    // Told each frame's line of the player, with the lever's and the door's when the frame has them (the
    // last ones seen stand in otherwise) and the Disciple's when it has one; the gate to open now, or null.
    // The route's clock starts at the first frame told.
    const char* Next(const DumpedObject& actor, const DumpedObject* lever, const DumpedObject* door,
                     const DumpedObject* disciple = nullptr);
    bool Done() const;
    std::size_t Reached() const { return m_next; }
    // Whether the gate has been opened.
    bool Passed(const char* gate) const;
    // The gates opened and the game time of each, for failure messages.
    const std::string& Opened() const { return m_opened; }

    // What the steps remember from frame to frame: when he first hung, whether he has run on the wall and
    // been up it, when he last struck, when the Disciple was last seen and whether it was seen dying.
    struct Memory
    {
        long long hangAt = -1;
        bool onTheWall = false;
        bool climbed = false;
        long long struckAt = -1;
        long long discipleAt = -1;
        bool discipleDown = false;
    };

private:
    std::size_t m_count;
    std::size_t m_next = 0;
    long long m_start = -1;
    Memory m_memory;
    DumpedObject m_lever, m_door;
    std::string m_opened = "gates opened:";
};
