// How a compiled track ends its turn. 1000 goes on; a stop restarts the running track at its next run;
// a wait keeps a resume point in the running track's cursor word and sleeps; a world change returns
// what the request returned, and a track that destroyed its own object returns the destroy's answer.
#pragma once

namespace scripts
{

inline constexpr int kGoOn = 1000;

// The running track's turn ends here and it starts from its beginning at its next run, as every compiled
// track does after 1000. A track stopped for good (its function cleared, nothing running on it until it is
// switched again) is AI_Flow_StopCurrentTrack's or AI_Flow_StopTrack's, not this.
int StopTrack();
// Sleeps the running track for the seconds; its next run resumes at the point (0 to kMaxResumePoint).
int Wait(int resumePoint, float seconds);
// The point the running track resumes at; -1 when it starts from its beginning.
int ResumePoint();

inline constexpr int kMaxResumePoint = 4095;

} // namespace scripts
