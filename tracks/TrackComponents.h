// Content readers for the track and horse components.
#pragma once

void RegisterTrackComponents();
