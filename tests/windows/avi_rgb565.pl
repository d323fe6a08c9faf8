#!/usr/bin/env perl
# Rewrites an ffmpeg RGB555 AVI (rows top-down) as RGB565 with BI_BITFIELDS
# masks and rows bottom-up, the layout other writers use (ffmpeg cannot
# write RGB565 into AVI, but reads this back as the same picture). The masks
# take the first 12 bytes of the JUNK chunk ffmpeg leaves after the format,
# so no size or offset elsewhere changes. Usage: avi_rgb565.pl IN.avi OUT.avi
use strict; use warnings;
my ($in, $out) = @ARGV;
open my $f, '<:raw', $in or die "$in: $!"; local $/; my $d = <$f>; close $f;
my $strf = index($d, 'strf'); die "no strf" if $strf < 0;
die "strf is not a 40-byte header" unless unpack('V', substr($d, $strf + 4, 4)) == 40;
my $junk = $strf + 8 + 40;
die "no JUNK after strf" unless substr($d, $junk, 4) eq 'JUNK';
my $junkSize = unpack('V', substr($d, $junk + 4, 4));
substr($d, $strf + 4, 4) = pack('V', 52);
my ($width, $height) = unpack('Vl<', substr($d, $strf + 12, 8));
die "rows are not top-down" unless $height < 0;
my $stride = (($width * 16 + 31) >> 5) * 4;
substr($d, $strf + 16, 4) = pack('l<', -$height);
substr($d, $strf + 8 + 16, 4) = pack('V', 3);    # BI_BITFIELDS
substr($d, $junk, 12) = pack('VVV', 0xF800, 0x07E0, 0x001F);
substr($d, $junk + 12, 8) = 'JUNK' . pack('V', $junkSize - 12);
my $movi = index($d, 'movi'); die "no movi" if $movi < 0;
my $p = $movi + 4;
while ($p + 8 <= length $d) {
    my ($id, $size) = (substr($d, $p, 4), unpack('V', substr($d, $p + 4, 4)));
    last if $id eq 'idx1' || $id eq 'LIST' || $id eq 'ix00';
    if ($id =~ /^00d[bc]$/) {
        for (my $i = 0; $i + 1 < $size; $i += 2) {
            my $w = unpack('v', substr($d, $p + 8 + $i, 2));
            my ($r, $g, $b) = (($w >> 10) & 31, ($w >> 5) & 31, $w & 31);
            substr($d, $p + 8 + $i, 2) = pack('v', $r << 11 | ($g << 1 | $g >> 4) << 5 | $b);
        }
        my @rows = map { substr($d, $p + 8 + $_ * $stride, $stride) } 0 .. -$height - 1;
        substr($d, $p + 8, $stride * @rows) = join '', reverse @rows;
    }
    $p += 8 + $size + ($size & 1);
}
open my $o, '>:raw', $out or die "$out: $!"; print $o $d; close $o;
