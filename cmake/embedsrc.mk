# embedsrc.mk: for a Makefile, what embedsrc_embed and embedsrc_bundle are
# for CMake (GNU make). Name the files and folders, include this file, and
# link the objects:
#
#   EMBEDSRC_EMBED  = logo:logo.png     # <variable>:<file>...
#   EMBEDSRC_BUNDLE = site:site         # <name>:<folder>...
#   include /usr/local/lib/cmake/embedsrc/embedsrc.mk
#   CPPFLAGS += -I$(EMBEDSRC_OUT)
#   app: main.o $(EMBEDSRC_OBJS)
#
# Each file becomes $(EMBEDSRC_OUT)/embedsrc/<variable>.h, which declares
# v_mpg_<variable>, its size v_mpg_<variable>_size as a constant and, from
# C++17 on, the object embedsrc::<variable>, and the object file of its data,
# <variable>.o beside it. Each folder becomes a bundle of every file under it,
# at any depth: <name>.h, which declares its index, its metadata and the
# object embedsrc::<name>, embedsrc/bundle.h and embedsrc/http.h beside it,
# and <name>.o. Sources include "embedsrc/<variable>.h", as under CMake and
# Meson.
#
# EMBEDSRC_OPTIONS_<name>
#   Options of embedsrc-gen embed or bundle (embedsrc-gen --help) for one
#   name: --runtime, --align 16, --glob '*.html', --exclude 'drafts/*',
#   --prefix static/, --compress, --type md=text/markdown, --namespace app
#   (the files keep the name <name>).
# EMBEDSRC_OUT
#   The folder that holds embedsrc/, embedsrc.out by default.
# EMBEDSRC_GEN
#   The embedsrc-gen that writes the files, set before the include: by
#   default the one of this file's install (<prefix>/bin), that of the
#   README's first command in a source tree (build/), or the PATH's.
# EMBEDSRC_HEADERS, EMBEDSRC_OBJS
#   The headers, and the objects to link.
#
# embedsrc-gen runs as make reads the makefiles, for each file that changed
# and each folder where a file came, went or changed, and for all when a
# makefile or embedsrc-gen changed: so every header is up to date before
# anything compiles, with no prerequisite to write, and make -j builds
# from clean. A header is written only when its text changes, that is when
# the size does, and a source only when the data does: with depfiles
# (-MMD -MP), the code that uses the size then compiles again, and otherwise
# only the data and the link. <name>.mk, the make rule that embedsrc-gen
# --depfile writes of what it read, is the stamp of each run. A file or
# folder that the build makes is named as the stamp's prerequisite, as
# DEPENDS is for CMake:
#
#   $(EMBEDSRC_OUT)/embedsrc/logo.mk: logo.png

embedsrc_here := $(dir $(lastword $(MAKEFILE_LIST)))
# What a change to reruns every embedding: not depfiles, which compiling
# writes.
embedsrc_makefiles := $(filter-out %.d,$(MAKEFILE_LIST))

EMBEDSRC_OUT ?= embedsrc.out
ifeq ($(origin EMBEDSRC_GEN),undefined)
EMBEDSRC_GEN := $(firstword $(wildcard $(embedsrc_here)../../../bin/embedsrc-gen \
  $(embedsrc_here)../build/embedsrc-gen $(addsuffix /embedsrc-gen,$(subst :, ,$(PATH)))))
endif
ifeq ($(EMBEDSRC_GEN),)
$(error embedsrc.mk: no embedsrc-gen in this file's install, in build/ of its source tree or on the PATH: set EMBEDSRC_GEN to one)
endif

# The names, and the file or folder of name $1.
embedsrc_names = $(foreach e,$(EMBEDSRC_EMBED) $(EMBEDSRC_BUNDLE),$(firstword $(subst :, ,$e)))
embedsrc_input = $(patsubst $1:%,%,$(filter $1:%,$(EMBEDSRC_EMBED) $(EMBEDSRC_BUNDLE)))

embedsrc_bad := $(strip $(foreach e,$(EMBEDSRC_EMBED) $(EMBEDSRC_BUNDLE),$(if $(word 2,$(subst :, ,$e)),,$e)))
ifneq ($(embedsrc_bad),)
$(error embedsrc.mk: "$(embedsrc_bad)" is not <name>:<file> or <name>:<folder>)
endif
embedsrc_twice := $(strip $(foreach n,$(sort $(embedsrc_names)),$(if $(word 2,$(filter $n,$(embedsrc_names))),$n)))
ifneq ($(embedsrc_twice),)
$(error embedsrc.mk: $(embedsrc_twice) named twice: give each file its own name)
endif

# A name set after the include would have no stamp to make its files.
embedsrc_read := $(embedsrc_names)
embedsrc_late = $(if $(filter-out $(embedsrc_read),$(embedsrc_names)),$(error embedsrc.mk: \
  $(filter-out $(embedsrc_read),$(embedsrc_names)) named after the include: set EMBEDSRC_EMBED \
  and EMBEDSRC_BUNDLE before it))

EMBEDSRC_HEADERS = $(embedsrc_late)$(embedsrc_names:%=$(EMBEDSRC_OUT)/embedsrc/%.h)
EMBEDSRC_OBJS = $(embedsrc_late)$(embedsrc_names:%=$(EMBEDSRC_OUT)/embedsrc/%.o)

$(EMBEDSRC_OUT)/embedsrc/%.mk: $(embedsrc_makefiles) $(EMBEDSRC_GEN)
	$(EMBEDSRC_GEN) $(if $(filter $*:%,$(EMBEDSRC_BUNDLE)),bundle,embed) $* $(call embedsrc_input,$*) \
	  $(@D)/$*.c $(@D)/$*.h $(EMBEDSRC_OPTIONS_$*) --depfile $@

# Read, and so brought up to date, before anything is built; a clean has
# nothing to embed. Their rules leave the default goal to the Makefile.
ifneq ($(MAKECMDGOALS),clean)
embedsrc_goal := $(.DEFAULT_GOAL)
include $(embedsrc_read:%=$(EMBEDSRC_OUT)/embedsrc/%.mk)
.DEFAULT_GOAL := $(embedsrc_goal)
endif
