// Helpers for tests that run the real program.
#pragma once
