.* The episode data files.
:h1 res=500.Episode data files
:i1.data files
:i1.kvlpmdt folder
:p.The details of each episode live in a small text file in the folder
:hp3.kvlpmdt:ehp3., named after the episode number: episode 203 is in
:hp3.kvlpmdt/ep203.dat:ehp3.&period. The folder must lie in the folder from which
Telvane was started.
:p.Each file has eleven lines, in this order: episode number, title, air
date, writer, director, cast, in-story date and four lines of summary.
Telvane only reads these files; it never changes them.
:p.A line whose facts were not known holds
:link reftype=hd res=501.< Data Not Available >:elink.&period.

:h2 res=501.< Data Not Available >
:i1.< Data Not Available >
:i1.missing data
:p.Where the facts for a field were not known when the catalogue was put
together, the data file holds the marker
:hp1.< Data Not Available >:ehp1. in that line, and the
:link reftype=hd res=401.episode dialog:elink. shows it as it is.
:p.The marker is not an error: the rest of the episode is complete.
